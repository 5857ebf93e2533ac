inherited frmBaseGene: TfrmBaseGene
  Width = 509
  Height = 355
  BorderIcons = [biMaximize]
  Caption = 'frmBaseGene'
  KeyPreview = True
  Position = poScreenCenter
  OnClose = FormClose
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnKeyDown = FormKeyDown
  OnKeyPress = FormKeyPress
  OnResize = FormResize
  OnShow = FormShow
  object pnlCondition: TPanel
    Left = 0
    Top = 0
    Width = 151
    Height = 269
    Align = alLeft
    Caption = ' '
    TabOrder = 0
    object lblCondition: TLabel
      Left = 1
      Top = 1
      Width = 149
      Height = 20
      Align = alTop
      AutoSize = False
      Caption = ' 条件方案'
      Layout = tlCenter
    end
    object ToolBar1: TToolBar
      Left = 1
      Top = 21
      Width = 149
      Height = 26
      Align = alTop
      ButtonHeight = 24
      ButtonWidth = 25
      Flat = True
      Images = ImageList1
      TabOrder = 0
      object btnInsert: TToolButton
        Left = 0
        Top = 0
        Caption = '保存(&S)'
        Hint = '保存'
        ImageIndex = 1
        OnClick = btnInsertClick
      end
      object btnOpen: TToolButton
        Left = 25
        Top = 0
        Caption = '开启(&O)'
        Hint = '开启'
        ImageIndex = 2
        OnClick = btnOpenClick
      end
      object btnDelete: TToolButton
        Left = 50
        Top = 0
        Caption = '删除(&D)'
        Hint = '删除'
        ImageIndex = 3
        OnClick = btnDeleteClick
      end
      object ToolButton1: TToolButton
        Left = 75
        Top = 0
        Caption = 'ViewIcon'
        DropdownMenu = mnList
        ImageIndex = 4
        Style = tbsDropDown
        OnClick = ToolButton1Click
      end
    end
    object lstCondition: TListView
      Left = 1
      Top = 47
      Width = 149
      Height = 221
      Align = alClient
      AutoArrange = True
      ColumnClick = False
      LargeImages = ImageList2
      PopupMenu = muOperation
      SmallImages = ImageList1
      SortType = stText
      TabOrder = 1
      OnDblClick = btnOpenClick
      OnEdited = lstConditionEdited
      OnKeyDown = lstConditionKeyDown
    end
  end
  object Splitter1: TSplitter
    Left = 151
    Top = 0
    Width = 3
    Height = 269
    Align = alLeft
  end
  object pgOption: TExtPageControl
    Left = 154
    Top = 0
    Width = 347
    Height = 269
    Align = alClient
    Hint = '请输入选项条件'
    TabOrder = 1
    OnChange = pgOptionChange
    OnChanging = pgOptionChanging
    object tsOption1: TTabSheet
      Caption = '基本选项'
    end
    object tsOption2: TTabSheet
      Caption = '系统选项'
      OnShow = tsOption2Show
      object lblToday: TDBLabel
        Left = 8
        Top = 12
        Width = 48
        Height = 13
        Caption = '制表日期'
        FocusControl = edPrintDate
        AutoAlign = True
        AutoCaption = True
        Pos = psLeft
        Gap = 4
      end
      object edPrintDate: TMaskEdit
        Left = 60
        Top = 8
        Width = 85
        Height = 21
        Hint = '[F2]日期快手'
        TabOrder = 0
      end
      object btnPrintDate: TF2Button
        Left = 147
        Top = 8
        Width = 21
        Height = 21
        Hint = '日期快手'
        Flat = True
        GlyphIndex = 9
        F2Control = edPrintDate
        AutoAlign = True
        Gap = 2
      end
    end
  end
  object Panel1: TPanel
    Left = 0
    Top = 269
    Width = 501
    Height = 43
    Align = alBottom
    BevelOuter = bvNone
    TabOrder = 2
    object btnOk: TBitBtn
      Left = 344
      Top = 10
      Width = 65
      Height = 24
      Caption = '确定'
      Hint = '确定'
      TabOrder = 0
      OnClick = btnOkClick
    end
    object btnCancel: TBitBtn
      Left = 420
      Top = 10
      Width = 65
      Height = 24
      Cancel = True
      Caption = '取消'
      Hint = '取消'
      ModalResult = 2
      TabOrder = 1
      OnClick = btnCancelClick
    end
  end
  object muOperation: TPopupMenu
    Images = ImageList1
    object N2: TMenuItem
      Caption = '开启(&O)'
      ImageIndex = 2
      OnClick = btnOpenClick
    end
    object N3: TMenuItem
      Caption = '删除(&D)'
      ImageIndex = 3
      OnClick = btnDeleteClick
    end
  end
  object mnList: TPopupMenu
    object N7: TMenuItem
      Caption = '大型图标(&G)'
      Checked = True
      GroupIndex = 1
      RadioItem = True
      OnClick = ViewIconExecute
    end
    object N8: TMenuItem
      Caption = '小型图标(&M)'
      GroupIndex = 1
      RadioItem = True
      OnClick = ViewSmallIconExecute
    end
    object N9: TMenuItem
      Caption = '清单(&L)'
      GroupIndex = 1
      RadioItem = True
      OnClick = ViewListExecute
    end
    object N10: TMenuItem
      Caption = '详细信息(&D)'
      GroupIndex = 1
      RadioItem = True
      OnClick = ViewReportExecute
    end
  end
  object MainMidas: TSocketConnection
    ObjectBroker = ObjBroker
    SupportCallbacks = False
  end
  object ObjBroker: TSimpleObjectBroker
  end
  object ClientDataSet1: TwwClientDataSet
    FieldDefs = <
      item
        Name = 'NCONDITION'
        DataType = ftString
        Size = 40
      end
      item
        Name = 'CREATOR'
        DataType = ftString
        Size = 20
      end
      item
        Name = 'PROGRAMME'
        DataType = ftString
        Size = 20
      end
      item
        Name = 'SCONDITION'
        DataType = ftMemo
      end
      item
        Name = 'VCONDITION'
        DataType = ftMemo
      end
      item
        Name = 'CREATE_DATE'
        DataType = ftDateTime
      end>
    IndexDefs = <
      item
        Name = 'Index1'
        Fields = 'NCONDITION;CREATOR;PROGRAMME'
      end>
    IndexName = 'Index1'
    ProviderName = 'pvdConSave'
    RemoteServer = MainMidas
    StoreDefs = True
  end
  object ImageList1: TImageList
    Height = 18
    Width = 18
  end
  object ImageList2: TImageList
    Height = 24
    Width = 24
  end
end
