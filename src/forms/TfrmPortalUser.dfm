inherited frmPortalUser: TfrmPortalUser
  Width = 380
  Height = 320
  Caption = 'Portal 用户信息查询'
  OnCloseQuery = FormCloseQuery
  object grUser: TStringAlignGrid
    Left = 8
    Top = 8
    Width = 356
    Height = 236
    ColCount = 2
    DefaultColWidth = 176
    FixedCols = 0
    FixedRows = 1
    RowCount = 2
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect]
    TabOrder = 0
    Cells = (
      '0'
      '0'
      '用户编号'
      '1'
      '0'
      '用户名称')
  end
  object BitBtn1: TBitBtn
    Left = 208
    Top = 254
    Width = 75
    Height = 25
    Caption = '确定'
    Default = True
    ModalResult = 1
    TabOrder = 1
  end
  object BitBtn2: TBitBtn
    Left = 289
    Top = 254
    Width = 75
    Height = 25
    Cancel = True
    Caption = '取消'
    ModalResult = 2
    TabOrder = 2
  end
end
