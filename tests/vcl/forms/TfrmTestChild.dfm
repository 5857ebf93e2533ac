inherited frmTestChild: TfrmTestChild
  Caption = 'Child'
  OnShow = FormShow
  inherited pnlTop: TTestPanel
    Height = 50
    object btnExtra: TButton
      Left = 8
      Caption = 'Extra'
      TabOrder = 0
      OnClick = btnExtraClick
    end
  end
  inherited btnOk: TButton
    Caption = 'OK'
    TabOrder = 0
  end
end
